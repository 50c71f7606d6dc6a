#pragma once

#include "platform/editors/db_edit.h"

#include <functional>

namespace invoice {

// A number field of the line dialog whose typed text goes to a line rule instead
// of straight into the field: the discount fields, whose rule writes the field
// itself (an emptied field becomes 0, the other form of the discount follows).
// Text the rule cannot read is refused as any field refuses it.
class RuleEdit : public editors::DBNumberEdit
{
    Q_OBJECT
public:
    using Rule = std::function<void(db::DataSet& line, QString& typedText)>;
    explicit RuleEdit(QWidget* parent = nullptr) : editors::DBNumberEdit(parent) {}
    void setRule(Rule rule) { m_rule = std::move(rule); }

protected:
    void writeText(db::DataSet& dataSet, const QString& fieldName, const QString& text) override
    {
        if (!m_rule) {
            editors::DBNumberEdit::writeText(dataSet, fieldName, text);
            return;
        }
        QString typed = text;
        m_rule(dataSet, typed);
    }

private:
    Rule m_rule;
};

} // namespace invoice
