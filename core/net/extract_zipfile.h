#pragma once

#include <QString>

#include <stdexcept>

namespace brimla {

// The archive is missing or damaged, or an entry could not be written.
class ZipExtractError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Extracts every entry of the zip archive into `destination` (created when missing),
// keeping the folder structure of the archive. Entries with an absolute name, a ".."
// component or a symbolic link are skipped and logged, so nothing is ever written
// outside the destination folder. Throws ZipExtractError.
void extract_zipfile(const QString &zip_path, const QString &destination);

} // namespace brimla
