# Runs the no-widgets check twice: on a library that calls QWidget::show(),
# where it must fail and name the object file and the call, and on the core
# library, where it must pass.
#   cmake -DPYTHON=... -DCHECK=... -DNM=... -DWIDGETS=... -DPLANTED=... -DCORE=... -P no_widgets_check.cmake

execute_process(COMMAND ${PYTHON} ${CHECK} --nm ${NM} --library ${PLANTED} --widgets ${WIDGETS}
                RESULT_VARIABLE planted_result OUTPUT_VARIABLE planted_out ERROR_VARIABLE planted_err
                TIMEOUT 60)
message(STATUS "planted library: exit ${planted_result}\n${planted_out}${planted_err}")
if(NOT planted_result EQUAL 1)
  message(FATAL_ERROR "the check let a library that calls a widget pass (exit ${planted_result})")
endif()
if(NOT planted_err MATCHES "planted_widget_use\\.cpp\\.o: QWidget::show\\(\\)")
  message(FATAL_ERROR "the check failed without naming the object file and QWidget::show()")
endif()

execute_process(COMMAND ${PYTHON} ${CHECK} --nm ${NM} --library ${CORE} --widgets ${WIDGETS}
                RESULT_VARIABLE core_result OUTPUT_VARIABLE core_out ERROR_VARIABLE core_err
                TIMEOUT 60)
if(NOT core_result EQUAL 0)
  message(FATAL_ERROR "the core library needs Qt Widgets (exit ${core_result}):\n${core_out}${core_err}")
endif()
