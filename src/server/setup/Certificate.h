#pragma once

#include <filesystem>

namespace server {

// Makes the self-signed certificate the local server presents: for 127.0.0.1 and localhost, marked as a
// CA so that clients can name the file itself as their only trusted authority. The key file is written
// with mode 0600.
void generateCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

}  // namespace server
