// What the alert options remember of the day's firings, brought back from the day's history when
// the alert list and the history are loaded together (at a start or a new data folder), so that a
// restart does not let a "once a day" condition fire again or cut a cooldown short.
#pragma once

namespace detail {

// For every condition with options, the latest entry of the day's history that it made counts as
// its last firing. An entry is the condition's when its definition (type, field, values and note)
// is the same; the history keeps no tick source. Called under the alert lock, after both maps
// are loaded.
void RememberTheDaysFirings();

} // namespace detail
