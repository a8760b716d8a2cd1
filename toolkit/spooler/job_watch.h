// Following a job the spooler has taken until it has printed: its state, its
// reasons and the printer's state message, asked for again and again. The
// spooler marks a job its printer refused the document of as "completed"
// all the same; only the message and the pages printed tell.
#pragma once

#include <chrono>
#include <string>

#include "toolkit/spooler/spooler_link.h"

namespace pt {

struct JobEnd {
  // 0 printed; 25 aborted, cancelled, stopped or refused; 24 not printed in
  // time, or the wait stopped
  int code = 0;
  std::string note;  // the spooler's words for a failure, "" when it printed
};

// A span as the notes say it: "1.5 s".
std::string seconds_text(std::chrono::milliseconds span);

// The longest a withdrawal may take once the wait is over.
inline constexpr std::chrono::milliseconds kWithdrawLimit{500};

// Waits until the job has printed or failed, until deadline at most (limit
// is that time as the notes say it), or until the link's one waiting wants
// to stop. A job that has not printed by then, or that stopped, is
// withdrawn so that it cannot print later; one the spooler does not confirm
// the end of is reported as such. destination names the queue in the notes.
JobEnd follow_job(SpoolerLink& link, const std::string& destination, int job_id,
                  SpoolerLink::Clock::time_point deadline, std::chrono::milliseconds limit);

// A job that did not reach its end: withdrawn within kWithdrawLimit, the note
// telling what became of it. why says what happened ("not printed within 5 s").
JobEnd withdraw_job(SpoolerLink& link, const std::string& destination, int job_id,
                    const std::string& why);

}  // namespace pt
