// The desktop process entry: everything it does is in DesktopHost, so tests can run the same code.
#include "host/desktop/DesktopHost.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc raises its mmap threshold each time a large block is freed, so after the first decoded
    // pictures every later one (and the GL driver's texture copies) lands in the heap, where freeing it
    // seldom gives the memory back. A fixed threshold keeps large blocks in their own mappings, which
    // go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fixed mmap threshold also fixes the heap's trim threshold at 128 KiB: the GL driver's per-frame
    // blocks (a few MiB of 64 KiB pieces) were then given back at the end of every frame and faulted in
    // again at the next, half of what an idle screen drawn in parts cost.
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
    return host::DesktopHost::main(argc, argv);
}
