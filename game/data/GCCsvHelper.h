// Reads a small comma-separated asset (the song catalogue) into a table of strings held in memory
// and hands out single cells by row and column. A plain object: the caller creates and deletes it.
#pragma once

#include <string>
#include <vector>

class GCCsvHelper {
public:
    GCCsvHelper();

    /// Resolves the name through the file layer's search paths, reads the whole file and replaces the
    /// table with its rows. Returns 1 when the table was built, 0 when the file cannot be found.
    int openAndResolveFile(const char* fileName);
    /// The cell's text, or "" outside the table. Valid until the next open or the reader's destruction.
    const char* getData(unsigned int row, unsigned int column) const;

    unsigned int getRowCount() const { return static_cast<unsigned int>(m_rows.size()); }
    /// The largest number of fields of any row read so far (kept across opens).
    unsigned int getColumnCount() const { return m_columnCount; }

    void rowSplit(std::vector<std::string>& rows, const std::string& text, char delimiter) const;
    void fieldSplit(std::vector<std::string>& fields, std::string line) const;
    /// Both return the index where the field ended: the closing quote, or the separator / line end.
    int getFieldWithQuoted(const std::string& line, std::string& field, int start) const;
    int getFieldNoQuoted(const std::string& line, std::string& field, int start) const;

private:
    std::string m_separator;
    std::vector<std::vector<std::string>> m_rows;
    unsigned int m_columnCount;
};
