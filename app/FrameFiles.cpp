// Configuration files: saving the device's configuration, and loading a file into the device.
#include "app/Frame.h"

#include "app/settings/Settings.h"
#include "params/ConfigFile.h"
#include "params/FormFill.h"
#include "params/ShowReply.h"
#include "ui/Dialogs.h"

namespace {
constexpr const char* kShowCommand = "\r\nAT+SHOW\r\n";
}

LRESULT CK7T40FrameWnd::SaveConfigFile()
{
    const std::optional<std::string> path = GetDialogs().SaveFile(
        this, ConfigFileFilters(m_language), ConfigDialogFolder(m_configPath), DefaultConfigFileName(m_ioModel));
    if (!path) return 0;
    m_configPath = *path;
    m_jobs.PushJob({KIND_READ_FOR_SAVE, kShowCommand, "", ""});
    return 0;
}

void CK7T40FrameWnd::SaveToFile()
{
    const std::string reply = m_received.Text();
    std::string error;
    if (!WriteConfigFile(m_configPath, reply, &error)) {
        // The system's reason on a line of its own: the folder, the disk, the rights.
        GetDialogs().MessageBox(this, GetLangText("SaveToFile", "OpenError") + "\r\n" + error,
                                m_ioModel == 1 ? "6350" : "6350_E", MessageBoxIcon::Error);
    }
}

LRESULT CK7T40FrameWnd::onLoadFrommFile()
{
    const std::optional<std::string> path = GetDialogs().OpenFile(
        this, ConfigFileFilters(m_language), ConfigDialogFolder(m_configPath), DefaultConfigFileName(m_ioModel));
    if (!path) return 0;
    m_configPath = *path;
    const std::optional<std::string> text = ReadConfigFile(m_configPath);
    // A file that carries no value at all would have the form shown empty and every empty
    // field written over the device's values.
    std::set<std::string> rows;
    if (text) rows = RowsInReply(text->data(), text->size(), m_params);
    if (rows.empty()) {
        AppendLog(GetLangText("onLoadFrommFile", "ReadError", "\r\n"));
        return 0;
    }
    m_fileRows = std::move(rows);
    m_received.Assign(text->data(), text->size());
    m_received.WithText(
        [this](const char* data, std::size_t length) { return ParseShowReply(data, length, m_params, m_bg36); });
    FillFormFromTable();
    m_jobs.PushJob({KIND_READ_FOR_LOAD, kShowCommand, "", ""});
    return 0;
}

void CK7T40FrameWnd::WriteLoadedFile()
{
    m_received.WithText([this](const char* data, std::size_t length) { return ReadConfiguration(data, length).found; });
    // What the file does not carry shows the device's value, so it is not written as empty.
    FillRowsExcept(m_pm, m_params, m_bg36, m_fileRows);
    SaveChanges();
}
