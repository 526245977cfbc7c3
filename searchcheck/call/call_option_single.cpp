// The ABIs with one way to leave a call's arguments (x86-64 System V, Win64, i386 System V).
#include "call/call_option.h"

bool HasCallOption() {
    return false;
}
