// The desktop process entry: everything it does is in DesktopHost, so tests can run the same code.
#include "host/desktop/DesktopHost.h"

int main(int argc, char** argv) {
    return host::DesktopHost::main(argc, argv);
}
