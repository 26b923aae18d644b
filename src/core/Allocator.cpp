/*
 * Sets the largest request glibc's fast bins serve to zero bytes.
 */
#include "Allocator.h"

#include <malloc.h>

namespace tess {

void tuneAllocator()
{
    mallopt(M_MXFAST, 0);
}

} // namespace tess
