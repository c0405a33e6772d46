/*
 * Redirects the standard error descriptor into a temporary file while keeping a duplicate of the
 * old one, which finish() puts back before reading the file; a failed set-up leaves m_file null,
 * so finish() answers an empty string.
 */
#include "StderrCapture.h"

#include <unistd.h>

namespace assetcheck {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    m_file = std::tmpfile();
    if (!m_file) return;
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved < 0 || ::dup2(::fileno(m_file), STDERR_FILENO) < 0) {
        if (m_saved >= 0) ::close(m_saved);
        m_saved = -1;
        std::fclose(m_file);
        m_file = nullptr;
    }
}

StderrCapture::~StderrCapture() {
    finish();
}

std::string StderrCapture::finish() {
    if (!m_file) return "";
    // Must precede the restore, or text still buffered would go to the real standard error.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    m_saved = -1;
    std::string text;
    std::rewind(m_file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) text.append(buffer, n);
    std::fclose(m_file);
    m_file = nullptr;
    return text;
}

}  // namespace assetcheck
