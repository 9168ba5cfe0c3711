#pragma once
// One program per case folder. Two programs in one folder would each save
// their own edits over the other's, so a second one is turned away before
// it touches a file. The lock is an advisory lock on the open folder itself:
// the kernel drops it when the process ends, however it ends, and no lock
// file is ever left in the case.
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
// window's console and once on standard error. Where no lock can be had the
// program runs as it always did.
bool lock_case_folder(Window& window);

}  // namespace mardovex
