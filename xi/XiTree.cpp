/*
 * Hands out zeroed memory blocks whose hidden headers link them into one tree, so that releasing a
 * block also releases what hangs beneath it. An allocation passes through BlockSize and then
 * Append, which hangs the header under its parent or under g_root. Resizing repairs the links
 * around a header that moved, and freeing unlinks the block before walking its children depth
 * first. The root and the out-of-memory handler are shared by all callers without a lock. The dump
 * and the check recurse from the root and end each level when the sibling ring closes.
 */
#include "xi/XiTree.h"

#include "host/native/XinApp.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinTrace.h"
#include "xi/XiErrors.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The root is compared by address: XiTreeParentGet reports null for a block whose parent link
// names it.
XiTreeHeader g_root{nullptr, &g_root, nullptr, &g_root};

void DefaultOutOfMemory() {
  xi_raise(20201, 1);
}

XiTreeOutOfMemory g_outOfMemory = DefaultOutOfMemory;

// The pointer must be a block address handed out here; null or a foreign pointer would give a
// header that does not exist.
XiTreeHeader* HeaderOf(void* block) {
  return static_cast<XiTreeHeader*>(block) - 1;
}

void* BlockOf(XiTreeHeader* header) {
  return header + 1;
}

//! Links the header as the last child of the parent.
void Append(XiTreeHeader* header, XiTreeHeader* parent) {
  header->parent = parent;
  XiTreeHeader* first = parent->child;
  if (!first) {
    parent->child = header;
    header->next = header->prev = header;
    return;
  }
  // In a ring the first child's prev is the last child, so no walk is needed: with children A and
  // B, a new C gets next A and prev B.
  XiTreeHeader* last = first->prev;
  header->next = first;
  header->prev = last;
  first->prev = header;
  last->next = header;
}

void Unlink(XiTreeHeader* header) {
  XiTreeHeader* parent = header->parent;
  header->next->prev = header->prev;
  header->prev->next = header->next;
  // The parent's child link is corrected while next is still readable. An only child has itself as
  // next, which leaves the parent without children.
  if (parent->child == header)
    parent->child = header->next == header ? nullptr : header->next;
  header->next = header->prev = nullptr;
}

// Frees the descendants but not the header itself, whose child link is left stale, so the caller
// frees the header straight afterwards. The recursion goes as deep as the tree.
void FreeChildren(XiTreeHeader* header) {
  XiTreeHeader* first = header->child;
  if (!first)
    return;
  XiTreeHeader* child = first;
  do {
    XiTreeHeader* next = child->next; // read before the child goes
    FreeChildren(child);
    XinMemoryFree(child);
    child = next;
  } while (child != first);
}

uintptr_t Address(const XiTreeHeader* header) {
  return reinterpret_cast<uintptr_t>(header);
}

void DumpWalk(const XiTreeHeader* header, int depth, XiTreeLineSink sink, void* context) {
  // The indent grows without bound with the depth: it goes in front of the fixed-size node text
  // rather than into the same buffer, so a deep node's line is never cut.
  char node[160];
  std::snprintf(node, sizeof node, "node %08lx: par=%08lx, sib=%08lx, psib=%08lx, ch=%08lx",
                static_cast<unsigned long>(Address(header)), static_cast<unsigned long>(Address(header->parent)),
                static_cast<unsigned long>(Address(header->next)), static_cast<unsigned long>(Address(header->prev)),
                static_cast<unsigned long>(Address(header->child)));
  // Three spaces for each level: a grandchild of the root has depth 2 and is indented by six.
  const std::string line = std::string(size_t(depth) * 3, ' ') + node;
  sink(line.c_str(), context);
  const XiTreeHeader* first = header->child;
  if (!first)
    return;
  const XiTreeHeader* child = first;
  do {
    DumpWalk(child, depth + 1, sink, context);
    child = child->next;
  } while (child != first);
}

void CheckWalk(const XiTreeHeader* header, const char* tag) {
  const XiTreeHeader* first = header->child;
  if (!first)
    return;
  const XiTreeHeader* child = first;
  do {
    if (child->parent != header)
      XinDialogFatal("memory check %s: tree node %08lx has bad parent", tag,
                     static_cast<unsigned long>(Address(child)));
    CheckWalk(child, tag);
    child = child->next;
  } while (child != first);
}

void TraceLine(const char* line, void*) {
  xi_debug_printf("%s", line);
}

//! Header plus bytes, or 0 when the sum does not fit a size.
size_t BlockSize(size_t size) {
  // Comparing before adding avoids a wrapped sum. With 8-byte pointers the header takes 32 bytes,
  // so a size of 0 gives 32 and a size above SIZE_MAX - 32 gives 0.
  return size > SIZE_MAX - sizeof(XiTreeHeader) ? 0 : sizeof(XiTreeHeader) + size;
}

} // namespace

void* XiTreeAlloc(size_t size, void* parent) {
  const size_t total = BlockSize(size);
  auto* header = total ? static_cast<XiTreeHeader*>(XinMemoryAlloc(total)) : nullptr;
  if (!header) {
    // A handler may return; the caller then gets null and the tree is unchanged.
    g_outOfMemory();
    return nullptr;
  }
  // Clearing the header as well leaves child null, and Append fills in the other three links.
  std::memset(header, 0, total);
  Append(header, parent ? HeaderOf(parent) : &g_root);
  return BlockOf(header);
}

// Needs an existing block, not null. Unlike in XiTreeAlloc, bytes gained by growing are not
// cleared here.
void* XiTreeRealloc(void* block, size_t size) {
  XiTreeHeader* old = HeaderOf(block);
  const size_t total = BlockSize(size);
  auto* header = total ? static_cast<XiTreeHeader*>(XinMemoryRealloc(old, total)) : nullptr;
  if (!header) {
    g_outOfMemory();
    return nullptr;
  }
  if (header == old)
    return block;
  // The old header is gone: only compare its address, never read through it.
  if (header->parent->child == old)
    header->parent->child = header;
  // The moved header still carries its old links. If next names the old address, the block was an
  // only child and must name itself again; otherwise its two neighbours are redirected.
  if (header->next == old) {
    header->next = header->prev = header;
  } else {
    header->prev->next = header;
    header->next->prev = header;
  }
  // The children have not moved, but their parent links still hold the old address.
  if (XiTreeHeader* first = header->child) {
    XiTreeHeader* child = first;
    do {
      child->parent = header;
      child = child->next;
    } while (child != first);
  }
  return BlockOf(header);
}

void XiTreeFree(void* block) {
  XiTreeHeader* header = HeaderOf(block);
  // Closes the sibling ring first, so the parent never names freed memory; the child link survives
  // for FreeChildren.
  Unlink(header);
  FreeChildren(header);
  XinMemoryFree(header);
}

// The new parent must not be the block itself or one of its descendants, because the subtree would
// then hang from itself and be out of the root's reach.
void XiTreeReparent(void* block, void* parent) {
  XiTreeHeader* header = HeaderOf(block);
  Unlink(header);
  Append(header, parent ? HeaderOf(parent) : &g_root);
}

void* XiTreeParentGet(void* block) {
  XiTreeHeader* parent = HeaderOf(block)->parent;
  return parent == &g_root ? nullptr : BlockOf(parent);
}

void* XiTreeAllocDebug(size_t size, void* parent, const char*, int) {
  return XiTreeAlloc(size, parent);
}

void* XiTreeReallocDebug(void* block, size_t size, const char*, int) {
  return XiTreeRealloc(block, size);
}

void XiTreeOutOfMemorySet(XiTreeOutOfMemory handler) {
  g_outOfMemory = handler ? handler : DefaultOutOfMemory;
}

void XiTreeDumpLines(const char* tag, XiTreeLineSink sink, void* context) {
  char heading[160];
  std::snprintf(heading, sizeof heading, "TREE MEMORY DEBUG TRACE (%s)", tag ? tag : "");
  sink(heading, context);
  sink("=======================", context);
  DumpWalk(&g_root, 0, sink, context);
}

void XiTreeDebugDump(const char* tag) {
  XiTreeDumpLines(tag, TraceLine, nullptr);
  XiTreeCheck(tag);
}

void XiTreeCheck(const char* tag) {
  CheckWalk(&g_root, tag ? tag : "");
}

const XiTreeHeader* XiTreeRoot() {
  return &g_root;
}

void xi_tree_array_resize(void** cell, size_t count, size_t size, void* parent) {
  if (count * size == 0) {
    if (*cell)
      XiTreeFree(*cell);
    *cell = nullptr;
    return;
  }
  // On failure the cell keeps its old block, which is still valid.
  if (void* block = xi_tree_alloc_or_resize(*cell, count * size, parent))
    *cell = block;
}

void* xi_tree_alloc_or_resize(void* block, size_t size, void* parent) {
  return block ? XiTreeRealloc(block, size) : XiTreeAlloc(size, parent);
}

char* xi_tree_strdup(const char* text, void* parent) {
  if (!text)
    return nullptr;
  const size_t length = std::strlen(text);
  // The extra byte is the terminator, already zero in a fresh block, so only the characters are
  // copied.
  auto* copy = static_cast<char*>(XiTreeAlloc(length + 1, parent));
  if (copy)
    std::memcpy(copy, text, length);
  return copy;
}

void xi_debug_printf(const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // The text was cut to 1023 characters above; passing it through %s keeps percent signs in it
  // from being read as formats.
  XinDebugPrintf("%s", line);
}
