// The screens of a program are states that enter each other in one loop.
// A failure that must leave the running work unwinds to that loop by
// throwing a StateTransfer naming the state to enter; nothing recurses, so
// repeated failures never grow the stack.
#pragma once

namespace pt {

struct StateTransfer {
  int next;
};

// Runs states until one of them ends the program (end_program throws
// ProgramEnded, which passes through). step(state) runs one screen and
// returns the state it enters.
template <typename State, typename Step>
[[noreturn]] void run_states(State state, Step&& step) {
  for (;;) {
    try {
      state = step(state);
    } catch (const StateTransfer& transfer) {
      state = static_cast<State>(transfer.next);
    }
  }
}

}  // namespace pt
