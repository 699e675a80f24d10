#pragma once

namespace lf {

/// Gives the calling thread a descriptor table of its own, a copy of the
/// one it shares with the process's other threads; nothing when it shares
/// none. From then on the descriptors it opens are its alone, and those
/// other threads open later are not its own. Throws nothing: where the copy
/// cannot be made, the table stays shared, which costs only speed.
void ownDescriptorTable();

}  // namespace lf
