// The system's file dialog on Windows (IFileOpenDialog / IFileSaveDialog); when it cannot be
// created, the call fails and the window layer asks with our own dialog.
#include <windows.h>
// after windows.h
#include <shobjidl.h>

#include "foundation/windows_text.h"
#include "platform/file_dialog.h"

namespace qo::platform {

namespace {

// Returned by find_dialog_tool so callers see a non-empty tool; run_dialog_tool never looks at it.
constexpr const char* system_dialog = "IFileDialog";

// Releases a COM pointer when it goes.
template <class T>
struct com_t {
  // Filled by the creating call through &p; the wrapper adds no reference and releases exactly
  // once.
  T* p = nullptr;
  ~com_t() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

// COM for this thread while alive (the dialogs need a single-threaded apartment).
struct com_apartment_t {
  // S_FALSE (already initialised on this thread) also counts as success and is balanced by
  // CoUninitialize; a failed call, such as a different threading mode, is not.
  HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ~com_apartment_t() {
    if (SUCCEEDED(hr)) ::CoUninitialize();
  }
};

std::string forward_slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Starts in the folder of name and proposes its file name.
void place(IFileDialog* dialog, const std::string& name) {
  // An empty name leaves the dialog's own default folder and file name.
  if (name.empty()) return;
  // "C:/games/a.rom" gives folder "C:/games/" and file "a.rom"; "a.rom" alone only proposes the
  // file name; a name ending in a slash only sets the folder.
  std::size_t slash = name.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!folder.empty()) {
    std::wstring wfolder = wide_text(folder);
    // Separators are turned to backslashes before parsing; when the folder cannot be parsed the
    // dialog keeps its default.
    for (wchar_t& c : wfolder)
      if (c == L'/') c = L'\\';
    com_t<IShellItem> item;
    if (SUCCEEDED(
            ::SHCreateItemFromParsingName(wfolder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item.p))))
      dialog->SetFolder(item.p);
  }
  if (!file.empty()) dialog->SetFileName(wide_text(file).c_str());
}

dialog_result_t show_system_dialog(bool save, const std::string& title, const std::string& filter, std::string& name) {
  com_apartment_t apartment;
  com_t<IFileDialog> dialog;
  HRESULT hr =
      ::CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                         save ? IID_IFileSaveDialog : IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.p));
  if (FAILED(hr)) return {dialog_result_t::failed, int(hr)};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Added to the dialog's own options: saving asks before overwriting, opening needs an existing
  // file, and both must give file-system paths.
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | (save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST);
  dialog->SetOptions(options);
  dialog->SetTitle(wide_text(title).c_str());
  // Filter patterns as the dialog takes them: "*.rom;*.sfc"; "*" is every file.
  auto pairs = parse_filter(filter);
  // specs point into these strings, so texts must stay alive and unchanged until SetFileTypes has
  // run.
  std::vector<std::wstring> texts;
  for (const auto& [description, patterns] : pairs) {
    texts.push_back(wide_text(description));
    texts.push_back(patterns == "*" ? L"*.*" : wide_text(patterns));
  }
  std::vector<COMDLG_FILTERSPEC> specs;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
  if (!specs.empty()) dialog->SetFileTypes(UINT(specs.size()), specs.data());
  place(dialog.p, name);
  // The thread's active window owns the dialog, making it modal to that window (no owner when
  // there is none).
  hr = dialog->Show(::GetActiveWindow());
  // A cancel is told apart from other failures so the caller can simply do nothing.
  if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {dialog_result_t::cancelled, 0};
  if (FAILED(hr)) return {dialog_result_t::failed, int(hr)};
  com_t<IShellItem> item;
  if (FAILED(dialog->GetResult(&item.p))) return {dialog_result_t::failed, int(hr)};
  wchar_t* path = nullptr;
  hr = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(hr) || !path) return {dialog_result_t::failed, int(hr)};
  name = forward_slashes(utf8_text(path));
  ::CoTaskMemFree(path);
  return {dialog_result_t::chosen, 0};
}

}  // namespace

std::string find_dialog_tool() { return system_dialog; }

bool is_kdialog(const std::string&) { return false; }

std::vector<std::string> dialog_argv(const std::string&, bool, const std::string&, const std::string&,
                                     const std::string&, unsigned long) {
  return {};
}

// Windows has no dialog programs to run.
program_output_t run_dialog_program(std::vector<std::string>, const std::function<void()>&) {
  // Reports not exited with ERROR_NOT_SUPPORTED as the error.
  program_output_t result;
  result.error = ERROR_NOT_SUPPORTED;
  return result;
}

// The tool, idle and parent are ignored; the system dialog runs its own modal loop.
dialog_result_t run_dialog_tool(const std::string&, bool save, const std::string& title, const std::string& filter,
                                std::string& name, const std::function<void()>&, unsigned long) {
  return show_system_dialog(save, title, filter, name);
}

}  // namespace qo::platform
