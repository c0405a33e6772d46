/*
 * Splits a delimited text file into rows of string cells and answers look-ups from that table.
 * openAndResolveFile finds and reads the file, cuts the text into lines with rowSplit, and passes
 * each line to fieldSplit, which walks it with an index that the two field readers move forward.
 * Look-ups depend on an earlier successful open; before one, or after a failed one, the table has
 * no rows.
 */
#include "data/GCCsvHelper.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

GCCsvHelper::GCCsvHelper() : m_separator(","), m_columnCount(0) {}

int GCCsvHelper::openAndResolveFile(const char* fileName) {
    // Cleared before the look-up, so a file that cannot be found leaves no rows of an earlier one
    // behind.
    m_rows.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName ? fileName : "");
    if (path.empty()) {
        engine::log("data/GCCsvHelper: cannot find %s", fileName ? fileName : "(null)");
        return 0;
    }
    const std::vector<uint8_t> bytes = files->getDataFromFile(path);
    const char* begin = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    // The text stops at a NUL byte, as a C string read of the buffer would.
    const void* nul = bytes.empty() ? nullptr : std::memchr(begin, 0, bytes.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : bytes.size();
    const std::string text(begin, length);

    std::vector<std::string> lines;
    rowSplit(lines, text, '\n');
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        fieldSplit(fields, line);
        if (fields.size() > m_columnCount) m_columnCount = static_cast<unsigned int>(fields.size());
        m_rows.push_back(std::move(fields));
    }
    return 1;
}

const char* GCCsvHelper::getData(unsigned int row, unsigned int column) const {
    // Rows may differ in length, so the row's own size is checked too; the widest row alone would
    // let a short row be read past its end.
    if (row >= m_rows.size() || column >= m_columnCount || column >= m_rows[row].size()) return "";
    return m_rows[row][column].c_str();
}

// Runs of delimiters count as one, so blank lines make no row: "a\n\nb" gives two rows, and row
// numbers count only the lines kept. At the end of the text lineEnd is npos, the next search finds
// nothing and the loop stops.
void GCCsvHelper::rowSplit(std::vector<std::string>& rows, const std::string& text, char delimiter) const {
    std::string::size_type lineStart = text.find_first_not_of(delimiter);
    while (lineStart != std::string::npos) {
        const std::string::size_type lineEnd = text.find(delimiter, lineStart);
        rows.push_back(text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart));
        lineStart = text.find_first_not_of(delimiter, lineEnd);
    }
}

// The line is taken by value so that the carriage return of a Windows line ending can be cut off
// without touching the caller's text.
void GCCsvHelper::fieldSplit(std::vector<std::string>& fields, std::string line) const {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int length = static_cast<int>(line.size());
    int start = 0;
    int end = 0;
    // The test is on end, not start, so a trailing separator still yields its empty last cell: for
    // "a,b," the second field ends at 3, below the length 4, and one more pass starts at 4 and
    // adds "".
    while (end < length) {
        std::string field;
        if (start < length && line[start] == '"') {
            end = getFieldWithQuoted(line, field, start);
        } else {
            end = getFieldNoQuoted(line, field, start);
        }
        fields.push_back(field);
        start = end + 1;
    }
}

int GCCsvHelper::getFieldWithQuoted(const std::string& line, std::string& field, int start) const {
    field.clear();
    const int length = static_cast<int>(line.size());
    if (start < 0 || start >= length || line[start] != '"') {
        engine::log("start char is not quote when call %s", "getFieldWithQuoted");
        return -1;
    }
    int j = start + 1;
    for (; j < length - 1; ++j) {
        if (line[j] == '"') return j;
        field.push_back(line[j]);
    }
    // The last character is taken as the closing quote unexamined; only a lone opening quote at the
    // end of the line has no partner at all.
    if (j == length) {
        engine::log("resoleve the line error: no pair quote, line:%s, field:%s, start index:%d", line.c_str(),
                    field.c_str(), start);
    }
    return j;
}

int GCCsvHelper::getFieldNoQuoted(const std::string& line, std::string& field, int start) const {
    const int length = static_cast<int>(line.size());
    if (start < 0 || start >= length) {
        field.clear();
        return length;
    }
    const std::string::size_type pos = line.find_first_of(m_separator, static_cast<std::string::size_type>(start));
    if (pos == std::string::npos) {
        field = line.substr(start);
        // Answering the length, one past the last character, is what ends the loop in fieldSplit.
        return length;
    }
    field = line.substr(start, pos - start);
    return static_cast<int>(pos);
}
