// The biology sheet's user events: which handler each button calls; the
// fields and boxes are rows (biologywndw.cpp).

#include "windows/biology/biologywndw.h"

namespace {

using B = EventBinding<BiologyWndw>;
using W = BiologyWndw;

constexpr B kBindings[] = {
    {"PushButton1", Event::Clicked, &W::PushButton1_Action},
    {"PushButton2", Event::Clicked, &W::PushButton2_Action},
    {"DefaultBtn", Event::Clicked, &W::DefaultBtn_Action},
    {"CopyToAllBtn", Event::Clicked, &W::CopyToAllBtn_Action},
};

} // namespace

void BiologyWndw::BindControls() {
  BindEvents(this, this, kBindings);
  BindValues();
}
