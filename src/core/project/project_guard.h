#pragma once
// Keeping a project safe while it is open: what its files looked like when the window read or
// wrote them (so that a change made elsewhere is noticed before it is overwritten), the lock
// file that tells another copy of the program the project is open, and the recovery copy of
// unsaved edits that survives a killed window. Nothing here shows a window.

#include "project/project_store.h"
#include "project/readme_project.h"
#include "text/outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bw {

// ---- Fingerprints ---------------------------------------------------------------------------

/// What one file looked like: absent, or its size, modification time and a hash of its
/// content (for the project INI file, of the keys a save writes: the other sections belong
/// to the dialogs that remember their input, and writing them changes nothing of the record).
struct FileFingerprint {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileFingerprint&) const = default;
};

/// The fingerprints of every file of a bound project: the project file, the INI file and the
/// section files.
struct ProjectFingerprints {
    std::vector<std::pair<std::filesystem::path, FileFingerprint>> files;
    bool operator==(const ProjectFingerprints&) const = default;
};

/// Takes the fingerprints of the project file projectFile and the files p is bound to. With
/// textsOnDisk (just after an open read every file, or a save wrote them), a section file that
/// does not give p's text, as an open reads it, was written in between by another copy: it
/// counts as changed at the next look.
ProjectFingerprints TakeFingerprints(const std::filesystem::path& projectFile, const ReadMeProject& p,
                                     bool textsOnDisk = false);

/// The files as they are now, where their content differs from taken; files only touched
/// (a new time, the same content) count as unchanged. Empty when nothing changed.
ProjectFingerprints ChangedFiles(const ProjectFingerprints& taken);

/// The newest modification time among the files that exist (0 when none does).
std::int64_t NewestModification(const ProjectFingerprints& fingerprints);

// ---- Lock ---------------------------------------------------------------------------------------

/// ".Foo.bwk.lock" beside the project file Foo.bwk.
std::filesystem::path LockFilePath(const std::filesystem::path& projectFile);

/// The lock of one project file, held with flock on ".NAME.bwk.lock" while the project is
/// open: the system lets it go when the holder ends, however it ends, so a lock is never left
/// over by a crash.
class ProjectLock {
  public:
    enum class Take {
        Held,        ///< this lock holds it now
        HeldHere,    ///< another lock of this program holds it (another window of the process)
        HeldByOther, ///< another running copy of the program holds it
        Unavailable, ///< no lock file can be made there (a read-only folder): nobody holds it
    };

    ProjectLock() = default;
    ~ProjectLock() { Release(); }
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    /// Takes the lock of projectFile without waiting, letting go of the one held before.
    Take Acquire(const std::filesystem::path& projectFile);
    /// Lets go and removes the lock file.
    void Release();
    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& projectFile() const { return projectFile_; }

  private:
    std::filesystem::path projectFile_;
    int fd_ = -1;
};

/// "プロジェクト %s は他のウィンドウで開かれているため削除できません" (CP932), name the project's name.
std::string HeldProjectMessage(const std::string& name);

// ---- Recovery copy ----------------------------------------------------------------------------

/// ".Foo.recovery" beside the project file Foo.bwk: the folder of its recovery copy.
std::filesystem::path RecoveryFolder(const std::filesystem::path& projectFile);

/// Writes the recovery copy of p, bound to the project file projectFile, in one atomic
/// replacement. It never writes through a link, and writes nothing when the project file is
/// gone.
Outcome<> WriteRecoveryCopy(const ProgramFolders& folders, const std::filesystem::path& projectFile,
                            const ReadMeProject& p);

/// The edits a recovery copy holds, put into a copy of opened (the record just opened from
/// projectFile): nullopt when there is none, when it is not at least as new as newest (the
/// newest time of the project's files), when it was written for another project (other name
/// or other files), or when it cannot be read whole and intact.
std::optional<ReadMeProject> ReadRecoveryCopy(const ProgramFolders& folders,
                                              const std::filesystem::path& projectFile,
                                              const ReadMeProject& opened, std::int64_t newest);

/// Removes the recovery copy and its folder (the folder only when nothing else is in it).
void RemoveRecoveryCopy(const std::filesystem::path& projectFile);

} // namespace bw
