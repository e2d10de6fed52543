/*
 * Keeps a per-thread stack of load scopes and finds a walk's memo in its form's innermost scope.
 */
#include "tramvel/host/load_scope.h"

namespace tramvel::host {

namespace {
thread_local LoadScope* innermost = nullptr;
}

LoadScope::LoadScope(const Form& form) : form_(&form), outer_(innermost) { innermost = this; }

LoadScope::~LoadScope() { innermost = outer_; }

WalkMemo* LoadScope::memo(const Form& form, std::string_view walk) {
  for (LoadScope* s = innermost; s; s = s->outer_) {
    if (s->form_ != &form) continue;
    auto it = s->memos_.find(walk);
    // Map nodes don't move, so memo pointers handed out earlier survive this insertion.
    if (it == s->memos_.end()) it = s->memos_.emplace(std::string(walk), WalkMemo{}).first;
    return &it->second;
  }
  return nullptr;
}

}  // namespace tramvel::host
