// Following a job the spooler has taken until it has printed: its state, its
// reasons and the printer's state message, asked for again and again. The
// spooler marks a job its printer refused the document of as "completed"
// all the same; only the message and the pages printed tell.
#pragma once

#include <chrono>
#include <string>

namespace pt {

struct JobEnd {
  int code = 0;      // 0 printed; 25 aborted, cancelled, stopped or refused; 24 not in time
  std::string note;  // the spooler's words for a failure, "" when it printed
};

// Waits until the job has printed or failed, at most limit. A job that has
// not printed by then, or that stopped, is withdrawn so that it cannot print
// later. destination names the queue in the notes.
JobEnd FollowJob(const std::string& destination, int job_id, std::chrono::milliseconds limit);

}  // namespace pt
