#pragma once

// Hands freed heap pages back to the system ("内存_优化"), so that a long run's working set
// shrinks after its peaks.
void trim_memory();
