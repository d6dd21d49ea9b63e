// The device link's texts from the language file.
#pragma once

#include "link/LinkTexts.h"

class LangLinkTexts : public ILinkTexts {
public:
    std::string Text(LinkText text) const override;
};
