#pragma once
// The skin is a style sheet among the program's resources: attaching sets it on the application,
// detaching removes it.
class QApplication;

void attach_skin(QApplication& application);
void detach_skin(QApplication& application);
