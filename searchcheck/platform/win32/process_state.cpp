// The Windows half of process_state.h: the unhandled-exception filter, which
// SetUnhandledExceptionFilter gives back when another is set. The vectored exception handlers
// are not compared: Windows has no call that lists or counts them.
#include "platform/process_state.h"

#include <windows.h>

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER g_filter = nullptr;

}  // namespace

void TakeProcessState() {
    // Reading the filter means setting one: the one read is put straight back.
    g_filter = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(g_filter);
}

ProcessStateChange CompareProcessState() {
    const LPTOP_LEVEL_EXCEPTION_FILTER now = SetUnhandledExceptionFilter(g_filter);
    if (now != g_filter) {
        return {StateChange::ExceptionFilter, 0, false};
    }
    return {};
}
