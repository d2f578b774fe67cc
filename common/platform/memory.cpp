#include "common/platform/memory.h"

#include <malloc.h>

void trim_memory() {
    malloc_trim(0);
}
