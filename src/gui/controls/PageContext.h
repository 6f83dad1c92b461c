#pragma once
// What the main window hands to each of its pages: the one open record, the program's
// folders, the dialog interface, the guard against characters CP932 cannot hold and the
// controls of the record's typed fields.

#include "project/project_store.h"
#include "project/readme_project.h"

namespace bw::gui {

class DialogService;
class Cp932InputGuard;
class FieldWidgets;

struct PageContext {
    ReadMeProject& record;
    const ProgramFolders& folders;
    DialogService& dialogs;
    Cp932InputGuard& guard; ///< attach every field that edits the record
    FieldWidgets& fields;   ///< register the control of every typed field
};

} // namespace bw::gui
