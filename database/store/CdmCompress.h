// The store's compress: every record that an index entry names is stored
// again, packed, in the order of its table's first index, into a new data file
// pair with 4096-byte pages, and the index entries are renumbered.
//
// The new pair is written beside the store (B".tmp" and B".tmi") while the
// store's own files stay as they were; only when it is complete are the index
// entries renumbered and the new pair renamed over B".dat" and B".inf". A
// compress that fails before that point leaves the store unchanged. The switch
// is marked on disk (B".swt") from the moment the renumbered index is flushed
// until both renames are done: a stop inside it is finished at the next open,
// a stop before it is undone there by the journal. Records that no index
// entry names are not carried over.
#pragma once

namespace cdm {

class Store;

//! Compresses store's data file; true when the new data file is in place.
bool CompressStore(Store& store);

//! Compresses the current store: 1 or 0.
int cdm_compress_store();

} // namespace cdm
