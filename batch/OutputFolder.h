#pragma once

#include <QString>

namespace xjt::batch {

// Why no file can be made in the folder of `path`, and what to do, in a sentence: a folder that
// is not there, is no folder, or is read-only; or, when none of these is seen, that the system
// refused it (a permission, a full disk).
QString OutputFolderProblem(const QString& path);

} // namespace xjt::batch
