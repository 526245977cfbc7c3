/*
 * Says the ABI has two call forms, so Judge gives stack-pointer faults the argument bytes.
 */
#include "call/call_option.h"

bool HasCallOption() {
    return true;
}
