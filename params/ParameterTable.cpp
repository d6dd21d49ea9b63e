#include "params/ParameterTable.h"

void CParameterTable::AddParameter(int tab, const std::string& kind, const std::string& name, const std::string& label,
                                   const std::string& command)
{
    ParameterRow row;
    row.command = command;
    row.label = label;
    row.kind = kind;
    row.tab = tab;
    // emplace keeps the first row of a name untouched
    m_rows.emplace(name, std::move(row));
}

ParameterRow* CParameterTable::FindParameter(const std::string& name)
{
    auto it = m_rows.find(name);
    return it == m_rows.end() ? nullptr : &it->second;
}

const ParameterRow* CParameterTable::FindParameter(const std::string& name) const
{
    auto it = m_rows.find(name);
    return it == m_rows.end() ? nullptr : &it->second;
}

ParameterRow& CParameterTable::ParameterAt(const std::string& name)
{
    // A new row is empty in every text field, so each pass over the table skips it.
    return m_rows[name];
}
