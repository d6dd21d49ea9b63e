// Configuration files: saving the device's configuration, and loading a file into the device.
#include "app/Frame.h"

#include "app/FileReasonText.h"
#include "app/TextPlaces.h"
#include "app/settings/Settings.h"
#include "params/ConfigFile.h"
#include "params/DeviceValueItem.h"
#include "params/FileLoad.h"
#include "params/FormFill.h"
#include "params/ShowReply.h"
#include "ui/Dialogs.h"

LRESULT CK7T40FrameWnd::SaveConfigFile()
{
    if (!m_port.IsOpen()) return SaveFormToFile();
    const std::optional<std::string> path = GetDialogs().SaveFile(
        this, ConfigFileFilters(m_language), ConfigDialogFolder(m_configPath), DefaultConfigFileName(m_ioModel));
    if (!path) return 0;
    m_configPath = *path;
    m_jobs.PushJob(JobOf(KIND_READ_FOR_SAVE));
    return 0;
}

void CK7T40FrameWnd::SaveToFile()
{
    const std::string reply = m_received.Text();
    std::string error;
    if (!WriteConfigFile(m_configPath, reply, &error)) {
        // The system's reason on a line of its own: the folder, the disk, the rights.
        GetDialogs().MessageBox(this, GetLangText("SaveToFile", "OpenError") + "\r\n" + FileReasonText(error),
                                m_ioModel == 1 ? "6350" : "6350_E", MessageBoxIcon::Error);
    }
}

LRESULT CK7T40FrameWnd::onLoadFrommFile()
{
    if (!m_port.IsOpen()) return OpenConfigFile();
    const std::optional<std::string> path = GetDialogs().OpenFile(
        this, ConfigFileFilters(m_language), ConfigDialogFolder(m_configPath), DefaultConfigFileName(m_ioModel));
    if (!path) return 0;
    m_configPath = *path;
    bool cut = false;
    const std::optional<std::string> text = ReadConfigFile(m_configPath, nullptr, &cut);
    LoadedFile file = ReadLoadedFile(m_configPath, text.value_or(""));
    // A file that carries no value at all would have every field written empty.
    if (!text || file.rows.empty()) {
        AppendLog(GetLangText("onLoadFrommFile", "ReadError", "\r\n"));
        return 0;
    }
    // What a cut file would write is what the cut left: nothing is written from it.
    if (cut || file.read.cut) {
        AppendLog(FillPlaces(GetLangText("onLoadFrommFile", "Cut", "\r\n"),
                             {file.read.lastRow, std::to_string(cut ? kConfigFileReadLimit : kShowReadLimit)}));
        return 0;
    }
    // The device is read first: the form then follows the device, with the file's values.
    m_pendingLoad = std::make_unique<LoadedFile>(std::move(file));
    m_jobs.PushJob(JobOf(KIND_READ_FOR_LOAD));
    return 0;
}

void CK7T40FrameWnd::OnDeviceReadForLoad(const JobResult& result)
{
    std::unique_ptr<LoadedFile> file = std::move(m_pendingLoad);
    if (!file) return;
    // No answer in time: the worker said so, nothing is written.
    if (result.outcome != JobOutcome::Answered) return;
    const ShowReplyRead read = ReadConfiguration(result.answer.data(), result.answer.size());
    if (!read.Complete()) {
        FillFormFromTable();
        StartWriteRun(PlanSave());  // reports why nothing is written
        return;
    }
    const std::string deviceType = m_params.ParameterAt("Device Type").value;
    const std::string deviceRf = RfModelOf(result.answer);
    const bool otherModel = (!file->deviceType.empty() && file->deviceType != deviceType) ||
                            (!file->rfModel.empty() && file->rfModel != deviceRf);
    if (otherModel && !TakeFileOfOtherModel(*file, deviceType, deviceRf)) {
        // The form shows the device again, as the table now does.
        FillFormFromTable();
        WritePlan plan;
        plan.notices.push_back(GetLangText("onLoadFrommFile", "NotLoaded", "\r\n"));
        PostLog(plan.notices.back());
        m_writeRun->Report(std::move(plan), WriteRunEnd::NotLoaded);
        return;
    }
    // The form shows the file's values on the device's layout; a value the form has no item
    // for stays the device's.
    FillFormFrom(WithFileValues(m_params, *file));
    std::vector<LeftOutSetting> leftOut;
    std::set<std::string> noItem;
    for (const std::string& name : file->rows) {
        const ParameterRow* row = m_params.FindParameter(name);
        auto* combo = dynamic_cast<CComboUI*>(m_pm.FindControl(name));
        const std::string& value = file->table.ParameterAt(name).value;
        if (!row || !combo || !ShowsDeviceValue(*combo) || value == row->value) continue;
        FillRow(m_pm, m_params, m_bg36, name);
        noItem.insert(name);
        leftOut.push_back({name, value, row->value, GetLangText("onLoadFrommFile", "NoItem")});
    }
    // The Save pass reads what the layout rules the fill asked for decide: once they have run.
    auto loaded = std::make_shared<LoadedFile>(std::move(*file));
    WhenLayoutSettled([this, loaded, leftOut, noItem]() mutable {
        WritePlan plan = PlanSave();
        for (LeftOutSetting& left : LeftOutOfPlan(m_params, *loaded, plan, OfferedPages(), noItem))
            leftOut.push_back(std::move(left));
        for (const LeftOutSetting& left : leftOut)
            PostLog(FillPlaces(GetLangText("onLoadFrommFile", "LeftOut", "\r\n"), {left.name, left.why}));
        if (m_saveHooks.plan) m_saveHooks.plan(plan);
        if (m_saveHooks.dryRun) {
            for (const std::string& notice : plan.notices) PostLog(notice);
            m_writeRun->Report(std::move(plan), WriteRunEnd::Done, std::move(leftOut));
            return;
        }
        if (m_saveHooks.approve && !m_saveHooks.approve(plan)) {
            m_writeRun->Report(std::move(plan), WriteRunEnd::Declined, std::move(leftOut));
            return;
        }
        if (!ReviewWrites(plan, ReviewOf::Load, leftOut)) return;
        StartWriteRun(std::move(plan), std::move(leftOut));
    });
}

bool CK7T40FrameWnd::TakeFileOfOtherModel(const LoadedFile& file, const std::string& deviceType,
                                          const std::string& deviceRf)
{
    const auto shown = [](const std::string& text) { return text.empty() ? std::string("?") : text; };
    const std::string text =
        FillPlaces(GetLangText("onLoadFrommFile", "OtherModel"),
                   {shown(file.deviceType), shown(file.rfModel), shown(deviceType), shown(deviceRf)});
    if (m_otherModelAnswer) {
        // The front end answers for itself (dtucfg's --force): the question goes to the log.
        PostLog(text + "\r\n");
        return *m_otherModelAnswer;
    }
    return GetDialogs().Ask(this,
                            {text, m_ioModel == 1 ? "6350" : "6350_E", GetLangText("onLoadFrommFile", "OtherModelYes"),
                             GetLangText("onLoadFrommFile", "OtherModelNo")});
}
