// Tree memory: the allocator of the portable interface layer. Every block is
// a node of one process-wide tree, allocated as a child of a parent block;
// freeing a block frees its whole subtree.
//
// A block is a header followed by the caller's bytes; callers see only the
// address just past the header:
//
//   +---------+---------+---------+---------+-----------------------+
//   | parent  | next    | child   | prev    | caller's bytes ...    |
//   +---------+---------+---------+---------+-----------------------+
//   ^ header (four pointer-sized links)     ^ block pointer
//
// The children of a block form a circular, doubly linked list through next
// and prev; the parent's child link names where the circle starts, and a new
// child is linked in front of it (at the end of the circle), so a walk from
// the first child meets the children in the order they were attached. An
// only child's next and prev name its own header. The header keeps no size.
// Blocks allocated without a parent hang under one static root header, which
// is never freed and never handed out. Main thread only.
#pragma once

#include <cstddef>

//! Header of a tree block; the links name other headers.
struct XiTreeHeader {
  XiTreeHeader* parent; //!< parent header; the root's for a top-level block; null in the root
  XiTreeHeader* next;   //!< next sibling; itself for an only child
  XiTreeHeader* child;  //!< first child, or null
  XiTreeHeader* prev;   //!< previous sibling; itself for an only child
};
static_assert(sizeof(XiTreeHeader) % alignof(std::max_align_t) == 0,
              "the block pointer keeps the native allocator's alignment");

//! The out-of-memory handler: no arguments, no result.
using XiTreeOutOfMemory = void (*)();

//! A zeroed block of the byte count under the parent (the root when null), or null.
[[nodiscard]] void* XiTreeAlloc(size_t size, void* parent);
//! Resizes the block, repairing every link that named its old header; null (block unchanged) on failure.
[[nodiscard]] void* XiTreeRealloc(void* block, size_t size);
//! Frees the block with all its descendants.
void XiTreeFree(void* block);
//! Moves the block and its subtree to the end of the new parent's children (the root's when null).
void XiTreeReparent(void* block, void* parent);
//! The parent block, or null when the parent is the root.
void* XiTreeParentGet(void* block);
[[nodiscard]] void* XiTreeAllocDebug(size_t size, void* parent, const char* file, int line);
[[nodiscard]] void* XiTreeReallocDebug(void* block, size_t size, const char* file, int line);
//! Installs the out-of-memory handler (null restores the default, which raises error 20201).
void XiTreeOutOfMemorySet(XiTreeOutOfMemory handler);
//! Writes the whole tree to the debug trace, then checks it.
void XiTreeDebugDump(const char* tag);
//! Verifies every parent link; a bad one is reported as fatal.
void XiTreeCheck(const char* tag);

//! Conveniences of the object layer: frees the block and stores null when count × size is 0, else
//! allocates it under the parent when the cell is null or resizes it.
void xi_tree_array_resize(void** cell, size_t count, size_t size, void* parent);
//! Allocates under the parent when the block is null, else resizes it.
[[nodiscard]] void* xi_tree_alloc_or_resize(void* block, size_t size, void* parent);
//! A copy of the text in a block under the parent; null for null.
char* xi_tree_strdup(const char* text, void* parent);
//! Writes one line to the native trace.
void xi_debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! The lines of the dump, each handed to the sink in order (the dump's own formatting, for its tests).
using XiTreeLineSink = void (*)(const char* line, void* context);
void XiTreeDumpLines(const char* tag, XiTreeLineSink sink, void* context);
//! The root header (tests walk it).
const XiTreeHeader* XiTreeRoot();
