// What the benchmarks of the two links share: the application their sockets
// need, message bytes that compress like a project's texts, a message of one
// binary element, and the timed loop of round trips.
#pragma once

#include "core/XiBlob.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace linkbench {

//! The application of the program, made once under the program's name.
inline void EnsureApplication(const char* program) {
  static int argc = 1;
  static QByteArray name(program);
  static char* argv[] = {name.data(), nullptr};
  static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

//! Bytes that compress about as well as the texts of a project do.
inline QByteArray TextLike(qsizetype size) {
  QByteArray bytes;
  bytes.reserve(size + 64);
  for (int row = 0; bytes.size() < size; ++row)
    bytes += "row " + QByteArray::number(row) + " name=Customer" + QByteArray::number(row % 97) + " value=" +
             QByteArray::number(row * 7919 % 100003) + "; ";
  bytes.truncate(size);
  return bytes;
}

//! A message of one binary element of size bytes.
inline XiResNode Message(qsizetype size) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4500, XiResKind::Binary);
  const QByteArray bytes = TextLike(size);
  (void)writer.SetBinary(XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.constData())));
  return writer.GetRoot();
}

//! Times the link's round trips of the message; each counts the message's
//! size (the state's first argument) both ways.
template <class Link>
void RoundTrips(benchmark::State& state, Link& link, const XiResNode& message) {
  for (auto _ : state) {
    const auto reply = link.RoundTrip(message);
    if (!reply) {
      state.SkipWithError("a round trip ended without reply");
      return;
    }
    benchmark::DoNotOptimize(reply.Get());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace linkbench
