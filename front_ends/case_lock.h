#pragma once
// One program per case folder. Two programs in one folder would each save
// their own edits over the other's, so a second one is turned away before
// it touches a file. The lock is an advisory lock on the open folder itself:
// the kernel drops it when the process ends, however it ends, and no lock
// file is ever left in the case.
//
// A folder its owner may enter but not read (mode 0311, 0111) cannot be
// opened to be locked; its own sub-folders often still can. So the program
// locks every one of the case folder and its three sub-folders that it can
// open, and counts the case busy when another process holds any of them:
// two programs that could open different ones (the folder's mode changed
// between their starts) still meet on the sub-folders both could open. A
// sub-folder that is a symbolic link is not the case's own (cases may share
// one), so it is never locked.
#include <string>

#include "window/window.h"

namespace mardovex {

enum class FolderLock {
  Taken,        // held from now until the process ends
  Busy,         // another process holds it
  Unavailable,  // the folder cannot be opened or locked (e.g. NFS): no lock
};

// Locks the folder `path` for the rest of the process's life.
FolderLock lock_folder(const std::string& path);

// Locks the case folder (the working directory). false when another program
// runs in it: the line naming the folder has then been shown once on the
// window's console and once on standard error. Where nothing of the case
// can be locked the program runs all the same, and one line naming the
// folder says that a second program would not be noticed.
bool lock_case_folder(Window& window);

}  // namespace mardovex
