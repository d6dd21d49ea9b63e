// A write the device accepted: what it changes in the table and the form.
#pragma once

#include <string>
#include <vector>

#include "params/ParameterTable.h"
#include "ui/PaintManager.h"

// The rows whose reply label introduces the same line of the "AT+SHOW" reply as the named row's,
// the named row first: a DIO row and its mirror on the work-mode page. Only the name for a row
// without a label.
std::vector<std::string> RowsOfSameReplyLine(const CParameterTable& table, const std::string& name);

// The device took `value` for the named row. Every row of that reply line takes it as its
// current value. Where more than one control stands for that value (a mirror row, or "I/O
// selection", which is derived from the work modes), those controls are set from the table by
// the fill's rules, as a read-back would leave them: otherwise each control goes on comparing
// with its own, older picture of the value, and repeated Saves write them back and forth.
void RecordAcceptedWrite(CPaintManagerUI& form, CParameterTable& table, bool bg36, const std::string& name,
                         const std::string& value);
