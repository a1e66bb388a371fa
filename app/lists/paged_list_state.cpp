/*
 * Signals changes of a list's loading state; an unset m_loading differs from both values, so a
 * first set_loading(false) signals too.
 */
#include "app/lists/paged_list_state.h"

namespace brimla {

void PagedListState::set_loading(bool loading)
{
    if (m_loading && *m_loading == loading)
        return;
    m_loading = loading;
    if (loading)
        set_loading_error(false);
    emit loading_changed();
}

void PagedListState::set_loading_error(bool error)
{
    if (m_loading_error == error)
        return;
    m_loading_error = error;
    emit loading_error_changed();
}

} // namespace brimla
