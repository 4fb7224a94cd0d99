// The model tag: its arguments carry over from one model tag to the next within a layout, but text
// keeps no model instances, so no tag finds a model and every one stays without effect: it takes no
// room and draws nothing.
#include "Engine/Core/x/xTextBoxTagArgs.h"
#include "Engine/Core/x/xTextBoxTagText.h"

namespace xTextBoxTags {

void parse_tag_model(jot&, const xtextbox&, const xtextbox&, const split_tag& t) { load_model_args(def_model_args, t.tag); }

void reset_tag_model(jot&, const xtextbox&, const xtextbox&, const split_tag&) { def_model_args = kDefaultModelArgs; }

} // namespace xTextBoxTags
