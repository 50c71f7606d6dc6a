/*
 * Stores a band's elements in order; a lookup by name returns the first match or nullptr.
 */
#include "platform/report/report_band.h"

namespace report {

Element& Band::add(Element element)
{
    m_elements.push_back(std::move(element));
    return m_elements.back();
}

Element* Band::element(const QString& name)
{
    for (Element& e : m_elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace report
