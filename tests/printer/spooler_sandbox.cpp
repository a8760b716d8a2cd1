/*
 * Runs the cupsd sandbox script as a child process and turns its output into state that tests can
 * use. The constructor starts the spooler, copies each KEY=value line the script prints into this
 * process's environment, and takes the sandbox folder from the jobs path among them. Later
 * commands and the destructor pass that folder back to the script. Recorded jobs and PDF documents
 * are read straight from disk by polling, while job attributes come from an IPP request through
 * libcups.
 */
#include "spooler_sandbox.h"

#include <cups/cups.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace pt::testing {

namespace {

const std::string kScript = std::string(PT_PRINTER_TEST_DIR) + "/cups_sandbox.sh";
constexpr int kNotInstalledStatus = 77;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// posix_spawn does no PATH search, so argv[0] must be a path. Only stdout is captured; stderr
// stays the caller's, so the program's messages still reach the test log.
int run_program(const std::vector<std::string>& argv, std::string* output) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // File actions run in the order they were added: the write end becomes stdout first, then the
  // child drops both original descriptors.
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> args;
  // These pointers borrow from argv, which has to stay unchanged until the spawn returns.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return -1;
  }
  std::string text;
  char buf[4096];
  // Reads to end of file before waiting: a child that fills the pipe would block, and waitpid
  // would then never return. End of file comes only once every copy of the write end is closed,
  // the parent's included.
  for (;;) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = std::move(text);
  // A child ended by a signal has no exit status and gives -1, the same as one that could not be
  // started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

SpoolerSandbox::SpoolerSandbox(History history) {
  std::string settings;
  std::vector<std::string> start = {kScript, "start"};
  if (history == History::None) start.push_back("no-history");
  int rc = run_program(start, &settings);
  // Both early returns leave dir_ empty, which tells the destructor there is nothing to stop.
  if (rc == kNotInstalledStatus) {
    state_ = Start::NotInstalled;
    reason_ =
        "cupsd cannot run here: cups_sandbox.sh found it not installed (its message is above)";
    return;
  }
  if (rc != 0) {
    reason_ = "cups_sandbox.sh start failed with status " + std::to_string(rc) + ": " + settings;
    return;
  }
  std::istringstream lines(settings);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first '=', so "A=b=c" sets A to "b=c". Lines without one are skipped.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    ::setenv(key.c_str(), value.c_str(), 1);
    if (key == "PT_SANDBOX_JOBS") jobs_dir_ = value;
  }
  // The script is addressed by the parent of the jobs folder: "/x/jobs" gives "/x".
  dir_ = std::filesystem::path(jobs_dir_).parent_path();
  // The spooler's conventions must choose the sandbox's default, not a
  // destination named by whoever runs the tests.
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  cupsSetServer(nullptr);  // forget a server (and connection) an earlier test used
  state_ = jobs_dir_.empty() ? Start::Failed : Start::Running;
  if (state_ == Start::Failed) reason_ = "cups_sandbox.sh printed no settings: " + settings;
}

SpoolerSandbox::~SpoolerSandbox() {
  if (!dir_.empty()) run_program({kScript, "stop", dir_}, nullptr);
}

bool SpoolerSandbox::command(const std::vector<std::string>& args, std::string* output) {
  // The folder goes between the command and its arguments: {"reject", "q"} runs the script with
  // reject, dir_, q. An empty args throws from at(0).
  std::vector<std::string> argv{kScript, args.at(0), dir_};
  argv.insert(argv.end(), args.begin() + 1, args.end());
  return run_program(argv, output) == 0;
}

std::vector<std::string> SpoolerSandbox::jobs() const {
  std::vector<std::string> found;
  // Numbering starts at 1 and the first missing number ends the list: with job-1 and job-2
  // present, the search stops at job-3.
  for (int n = 1;; ++n) {
    std::filesystem::path job =
        std::filesystem::path(jobs_dir_) / ("job-" + std::to_string(n) + ".bin");
    if (!std::filesystem::exists(job)) break;
    found.push_back(read_file(job));
  }
  return found;
}

// Looks once even when limit is zero. On timeout it returns what it has, so callers must check the
// size.
std::vector<std::string> SpoolerSandbox::wait_for_jobs(std::size_t count,
                                                       std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<std::string> found = jobs();
  while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    found = jobs();
  }
  return found;
}

std::string SpoolerSandbox::add_pdf_printer(const std::string& queue) {
  std::string folder;
  if (!command({"add-pdf-printer", queue}, &folder)) return "";
  while (!folder.empty() && folder.back() == '\n') folder.pop_back();
  return folder;
}

std::vector<std::string> SpoolerSandbox::wait_for_documents(const std::string& folder,
                                                            std::size_t count,
                                                            std::chrono::seconds limit) {
  // The printer names each document after its job number, which orders them.
  auto documents = [&] {
    std::vector<std::pair<long, std::filesystem::path>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".pdf") continue;
      // atol reads the leading digits, so 9 sorts before 10, where names compared as text would
      // put "10" first.
      found.emplace_back(std::atol(entry.path().filename().c_str()), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> bytes;
    for (const auto& [number, path] : found) bytes.push_back(read_file(path));
    return bytes;
  };
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<std::string> found = documents();
  while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    found = documents();
  }
  return found;
}

std::string SpoolerSandbox::job_attribute(const std::string& request_id, const std::string& name) {
  // "ptest-3" gives "3". With no dash, rfind returns npos, adding 1 wraps to 0, and the whole
  // string is used.
  const std::string job_id = request_id.substr(request_id.rfind('-') + 1);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + job_id;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request, so only the response is deleted here.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
  std::string value;
  // IPP_TAG_ZERO matches a value of any type, so numbers and keywords are both found and then
  // formatted as text.
  if (ipp_attribute_t* found = ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO)) {
    char text[1024];
    ippAttributeString(found, text, sizeof text);
    value = text;
  }
  ippDelete(response);
  return value;
}

}  // namespace pt::testing
