// Files without a device: with the port closed, "Load file" opens a file into the form and
// "Save file" writes the form's values into a file.
#include "app/Frame.h"

#include "app/FileReasonText.h"
#include "app/FormFile.h"
#include "app/TextPlaces.h"
#include "app/settings/Settings.h"
#include "params/ConfigFile.h"
#include "params/FileLoad.h"
#include "ui/Dialogs.h"

#include <filesystem>

namespace {

constexpr const char* kSection = "OpenFile";

std::string Text(const char* key)
{
    return GetLangText(kSection, key, "\r\n");
}

}  // namespace

LRESULT CK7T40FrameWnd::OpenConfigFile()
{
    const std::optional<std::string> path = GetDialogs().OpenFile(
        this, ConfigFileFilters(m_language), ConfigDialogFolder(m_configPath), DefaultConfigFileName(m_ioModel));
    if (!path) return 0;
    OpenConfigFileAt(*path);
    return 0;
}

bool CK7T40FrameWnd::OpenConfigFileAt(const std::string& path)
{
    // With a device on the line a file is loaded into it ("Load file"), not opened.
    if (m_port.IsOpen()) return false;
    std::string why;
    bool cut = false;
    const std::optional<std::string> text = ReadConfigFile(path, &why, &cut);
    if (!text) {
        AppendLog(FillPlaces(Text("ReadError"), {path}) + (why.empty() ? "" : FileReasonText(why) + "\r\n"));
        return false;
    }
    const LoadedFile file = ReadLoadedFile(path, *text);
    // Saving what a cut read left would cut the file.
    if (cut || file.read.cut) {
        AppendLog(
            FillPlaces(Text("Cut"), {file.read.lastRow, std::to_string(cut ? kConfigFileReadLimit : kShowReadLimit)}));
        return false;
    }
    if (!file.read.Complete()) {
        AppendLog(FillPlaces(Text("NoConfiguration"), {path}));
        return false;
    }
    // The form's edits of the file open now would go.
    if (!MayDiscardEdits()) return false;
    // Rows the file lacks show empty, not the values of the file or device before.
    for (auto& [name, row] : m_params) row.value.clear();
    ReadConfiguration(text->data(), text->size());
    m_openedFile = OpenedFile{.path = path, .text = *text};
    m_configPath = path;
    FillFormFromTable();
    const std::string deviceType = m_params.ParameterAt("Device Type").value;
    AppendLog(FillPlaces(Text("Opened"), {path, deviceType.empty() ? "?" : deviceType}));
    return true;
}

LRESULT CK7T40FrameWnd::SaveFormToFile()
{
    if (!m_openedFile) {
        AppendLog(Text("NoFile"));
        return 0;
    }
    // A path given at start may be relative: the dialog opens in its folder.
    std::error_code error;
    std::filesystem::path opened = std::filesystem::absolute(m_openedFile->path, error);
    if (error) opened = m_openedFile->path;
    const std::optional<std::string> path = GetDialogs().SaveFile(
        this, ConfigFileFilters(m_language), opened.parent_path().string(), opened.filename().string());
    if (path) SaveFormToFileAt(*path);
    return 0;
}

bool CK7T40FrameWnd::SaveFormToFileAt(const std::string& path)
{
    if (!m_openedFile) return false;
    const WritePlan plan = PlanSave();
    for (const std::string& notice : plan.notices) AppendLog(notice);
    const FormFileText file = FileWithPlan(m_openedFile->text, plan);
    switch (file.problem) {
    case FormFileText::Problem::None: break;
    case FormFileText::Problem::PassIncomplete: AppendLog(Text("NotSaved")); return false;
    case FormFileText::Problem::CannotCarry: AppendLog(FillPlaces(Text("CannotCarry"), {file.refused})); return false;
    case FormFileText::Problem::TooLong:
        AppendLog(FillPlaces(Text("TooLong"), {std::to_string(kConfigFileReadLimit)}));
        return false;
    }
    std::string error;
    if (!WriteConfigFile(path, file.text, &error)) {
        GetDialogs().MessageBox(this, GetLangText("SaveToFile", "OpenError") + "\r\n" + FileReasonText(error),
                                m_ioModel == 1 ? "6350" : "6350_E", MessageBoxIcon::Error);
        return false;
    }
    // The saved file is the one open now: the form holds no edit of it any more.
    m_openedFile = OpenedFile{.path = path, .text = file.text};
    m_configPath = path;
    ReadConfiguration(file.text.data(), file.text.size());
    AppendLog(FillPlaces(Text("Saved"), {path, std::to_string(file.changed)}));
    return true;
}
