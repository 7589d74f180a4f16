# The tests that print on the private CUPS queue of scripts/cups-pdf-queue take it in turn: CTest
# runs no two of them at once (the resource lock "cups-queue"). The queue prints one job at a time
# and each test waits a bounded time for the file of its own job, so a job must not wait behind the
# jobs of other tests started with it on a busy machine. Read by CTest after the test list of a
# test program (KR_QUEUE_TESTS, set by cmake/KrModule.cmake); a new test that prints on the queue
# joins the list by a pattern of its name.
set(kr_queue_patterns
  "^XiFilePrintTest\\.PrintsOnTheCupsQueue$"
  "^XiFilePrintRawTest\\."
  "^XiPrintGapTest\\."
  "^XiPrintEngineRunTest\\.PrintsOnThePrinterThroughCups$"
  "^XiPrintPreviewTest\\.Print"
  "^XiBrGraphActionsTest\\.TheGraphIsPrintedOnThePrinter$"
  "^Actions/XiBrGraphOrientationTest\\."
  "^XiBrActionDirectoriesTest\\.ATextFileIsPrintedOnTheDefaultPrinter$"
  "^XiBrActionReportTest\\.TheReportPrintsOnTheCupsQueueAfterTheDialog$"
  "^XiBrActionPrintTest\\."
  "^XiBrActionPrintersTest\\."
  "^XiBrPdfSetupTest\\."
  "^XinCupsPrintTest\\."
  "^RWReportPrintImpTest\\.TheReportPrintsOnTheCupsQueue$"
  "^RWPreviewPrintTest\\.")
foreach(kr_test IN LISTS KR_QUEUE_TESTS)
  foreach(kr_pattern IN LISTS kr_queue_patterns)
    if(kr_test MATCHES "${kr_pattern}")
      set_tests_properties("${kr_test}" PROPERTIES RESOURCE_LOCK cups-queue)
      break()
    endif()
  endforeach()
endforeach()
