// The private CUPS spooler of cups_sandbox.sh, from a test's side: started
// for one test, its settings put into this process's environment, stopped
// when the object goes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace pt::testing {

class SpoolerSandbox {
 public:
  enum class Start { Running, NotInstalled, Failed };

  enum class History { Kept, None };  // PreserveJobHistory Yes or No

  explicit SpoolerSandbox(History history = History::Kept);  // starts it; see state()
  ~SpoolerSandbox();
  SpoolerSandbox(const SpoolerSandbox&) = delete;
  SpoolerSandbox& operator=(const SpoolerSandbox&) = delete;

  Start state() const { return state_; }
  // What the start printed on failure, or why the sandbox cannot run.
  const std::string& reason() const { return reason_; }

  // A sandbox command (add-queue, remove-queue, reject, pending, halt,
  // disable, enable, cancel-all, freeze, thaw) with
  // its arguments after the folder; true when it succeeded. output: its stdout.
  bool command(const std::vector<std::string>& args, std::string* output = nullptr);

  // The jobs the listener has recorded so far, in the order received.
  std::vector<std::string> jobs() const;
  // Waits (bounded) until at least count jobs are recorded; returns them all.
  std::vector<std::string> wait_for_jobs(std::size_t count,
                                         std::chrono::seconds limit = std::chrono::seconds(20));

  // A PDF-only IPP Everywhere printer (ippeveprinter) and its queue of that
  // name; the folder where it keeps each document it is sent, or "" when it
  // could not be started.
  std::string add_pdf_printer(const std::string& queue);
  // The documents kept in such a folder, oldest first; waits (bounded) until
  // there are at least count.
  static std::vector<std::string> wait_for_documents(
      const std::string& folder, std::size_t count,
      std::chrono::seconds limit = std::chrono::seconds(60));

  // An attribute the spooler keeps of a job ("copies", "media"), given its
  // request id ("ptest-3"), as text; "" when the job has none.
  static std::string job_attribute(const std::string& request_id, const std::string& name);

  // The default queue the sandbox starts with.
  static constexpr const char* kQueue = "ptest";

 private:
  Start state_ = Start::Failed;
  std::string reason_;
  std::string dir_;
  std::string jobs_dir_;
};

// Runs a program with arguments (no shell); returns its exit status, or -1
// when it could not run. stdout is collected into output when given.
int run_program(const std::vector<std::string>& argv, std::string* output);

// True when CI=true: there the sandbox must run, a skip is a failure.
bool running_in_ci();

}  // namespace pt::testing
