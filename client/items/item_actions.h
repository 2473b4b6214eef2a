#pragma once
// The tick-based actions every item grid offers: collecting the ticked items into the
// favourites, setting a reminder for them, the one-tick rule of the edit actions and the
// delete of ticked entries.

#include "items/ticked_selection.h"
#include "service/service_commands.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class QWidget;

namespace kx {

struct ClientSession;
class StringGrid;

// The message of the collect and reminder actions when no row is ticked.
QString NothingTickedMessage();

// Collects the ticked rows into the favourites (addinfo_collect with the account's
// organisation number). Nothing ticked: the nothing-ticked message. No connection: nothing is
// sent, no message. A request error reaches the default error box and changes nothing; after
// a sent command the favourites list is marked stale and "您的信息已经收藏成功!" is shown.
// The ticked rows' items give the ids and the type to send.
void CollectCheckedItems(ClientSession& session, QWidget* parent, const StringGrid& grid);

// Sets a reminder for the ticked rows: presets the reminder dialog for a new reminder,
// builds the pending selection and shows the dialog modally; an OK marks the reminder list
// stale. Nothing ticked: the nothing-ticked message instead. Failures end it silently.
void RemindCheckedItems(ClientSession& session, QWidget* parent, const StringGrid& grid);

// The edit actions' rule: exactly one ticked item row. None: "需要选择一条进行编辑!"; more:
// "不能对多条进行编辑，请选择一条进行编辑!". Exactly one: selectedItemIndex becomes its list
// index, which is answered.
std::optional<int> SingleTickRule(ClientSession& session, QWidget* parent, const StringGrid& grid);

enum class DeleteOutcome {
    Cancelled, // the confirmation was refused
    NothingTicked, // nothing was sent
    Offline, // no connection: nothing was sent
    Sent,
    Failed, // the request failed
};

struct DeleteTickedOptions {
    // Ask through the standard confirmation dialog ("询问", OK and Cancel). Always true
    // today; kept so the done list can name its own wording later.
    bool confirm = true;
    // Show a request error in the default error box; otherwise it ends silently.
    bool reportErrors = true;
};

// Asks "删除信息，确认？", collects the ids of the ticked rows' items and sends the command the
// caller makes of them ("…infoid=" + ids) as a workspace request. The caller marks its list
// stale and reloads it according to the outcome.
DeleteOutcome DeleteTicked(ClientSession& session, QWidget* parent, const StringGrid& grid,
    const std::function<ServiceCommand(std::string_view ids)>& command,
    DeleteTickedOptions options = {});

} // namespace kx
