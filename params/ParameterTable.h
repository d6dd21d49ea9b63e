// The parameter table: one row per device parameter, keyed by the name of its form control.
#pragma once

#include <map>
#include <string>

struct ParameterRow {
    std::string command;  // AT command without "=", "" when never written under its own name
    std::string value;    // current device value
    std::string label;    // reply label that introduces the value in the AT+SHOW reply
    bool inUse = true;    // the group that holds the control is shown
    std::string kind;     // "Edit", "Combobox", "Line"; "" for rows made by ParameterAt
    int tab = 0;          // index of the row's tab page in the tab table
};

class CParameterTable {
public:
    // std::string compares byte by byte as unsigned chars: the order the device tool relies on.
    using Map = std::map<std::string, ParameterRow>;

    // Inserts a row with an empty value and in use, unless the name exists already.
    void AddParameter(int tab, const std::string& kind, const std::string& name, const std::string& label,
                      const std::string& command);
    // Adds every row of the device.
    void BuildParameterTable();
    ParameterRow* FindParameter(const std::string& name);
    const ParameterRow* FindParameter(const std::string& name) const;
    // The row of that name; a missing name gets an empty row first.
    ParameterRow& ParameterAt(const std::string& name);

    std::size_t size() const { return m_rows.size(); }
    void clear() { m_rows.clear(); }
    Map::iterator begin() { return m_rows.begin(); }
    Map::iterator end() { return m_rows.end(); }
    Map::const_iterator begin() const { return m_rows.begin(); }
    Map::const_iterator end() const { return m_rows.end(); }

private:
    Map m_rows;
};
