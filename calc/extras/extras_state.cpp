/*
 * Keeps the process's one ExtrasState in a function-local static, built on first use.
 */
#include "calc/extras/extras_state.h"

ExtrasState& Extras() {
    static ExtrasState state;
    return state;
}
