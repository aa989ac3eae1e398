// Outside commands on Windows: "cmd /c" in a job object that ends with wexa,
// so that closing or breaking wexa ends the command and all it started;
// input from NUL, output appended to a log.
#include <windows.h>

#include "io/native_platform.hpp"

namespace wexa {
namespace {

struct HandleCloser {
  HANDLE handle = nullptr;
  ~HandleCloser() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

HANDLE open_inheritable(const std::wstring& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every process of the job ends when its last handle closes, also when wexa ends.
HANDLE make_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

std::string error_text(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

}  // namespace

CommandResult run_shell_command(const std::string& command_line,
                                const std::filesystem::path& output_log) {
  CommandResult result;
  HandleCloser output{open_inheritable(output_log.wstring(), FILE_APPEND_DATA, OPEN_ALWAYS)};
  if (output.handle == INVALID_HANDLE_VALUE) {
    output.handle = open_inheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  }
  HandleCloser input{open_inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING)};
  HandleCloser job{make_job()};

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.handle;
  startup.hStdOutput = output.handle;
  startup.hStdError = output.handle;
  PROCESS_INFORMATION process{};
  std::string text = "cmd /c " + command_line;
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    result.failure = "cannot start cmd: " + error_text(GetLastError());
    return result;
  }
  const HandleCloser process_handle{process.hProcess};
  const HandleCloser thread_handle{process.hThread};
  if (job.handle != nullptr) AssignProcessToJobObject(job.handle, process.hProcess);
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(process.hProcess, &status)) {
    result.exit_status = static_cast<int>(status);
  } else {
    result.failure = "lost the command: " + error_text(GetLastError());
  }
  return result;
}

}  // namespace wexa
