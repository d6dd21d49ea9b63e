// Backups of a device's configuration, made before a run of writes changes it: the reply the
// writes are based on, as a .cfg file (the format of "Save file"), in the user's data folder,
// named by device type, the device's identity where the configuration holds one, and the UTC
// time. Loading one puts the device back.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CParameterTable;

// $XDG_DATA_HOME/dtu-config/backups/, else ~/.local/share/dtu-config/backups/.
std::string BackupFolder();

// What a backup's name tells of the device.
struct BackupIdentity {
    std::string deviceType;  // "Device Type"
    std::string id;          // "Modem'sID number", else "Dtu manage id"; "" when neither holds one
};
BackupIdentity BackupIdentityOf(const CParameterTable& table);
// The rows that name one device among others ("Modem'sID number", "Dtu manage id"): a device's
// own, never to be copied from one device to the next.
const std::vector<std::string>& IdentityRows();

// "6350-L_00000001_20260101T120000Z.cfg"; a device's texts become name characters only
// (letters, digits, '.', '-'; others '_'), at most 32 of them each. `attempt` > 0 adds "-2", ...
std::string BackupFileName(const BackupIdentity& identity, std::time_t utc, int attempt = 0);

// "6350-L_00000001.cfg": a configuration collected from a device, named as a backup is but for
// the time. `attempt` > 0 adds "-2", ...
std::string CollectedFileName(const BackupIdentity& identity, int attempt = 0);

struct BackupResult {
    std::string path;   // the file written; "" when none was
    std::string error;  // why not
    bool ok() const { return !path.empty(); }
};
// Writes the reply under a name of its own in the folder (made for this user alone when it is
// missing): never over another backup, never half a file, readable by this user only.
BackupResult WriteBackup(const std::string& folder, std::string_view reply, const BackupIdentity& identity,
                         std::time_t now);
// The same under the first of the names nameOf(0), nameOf(1), ... that no file of the folder has.
BackupResult WriteNewConfigFile(const std::string& folder, std::string_view reply,
                                const std::function<std::string(int attempt)>& nameOf);

struct BackupEntry {
    std::string path;
    std::time_t time = 0;  // from the name, else the file's modification time
};
// The .cfg files of the folder, newest first (names break ties, the later first).
std::vector<BackupEntry> ListBackups(const std::string& folder);
