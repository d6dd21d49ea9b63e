# DTU_SANITIZE: "" or OFF (none), "address" (AddressSanitizer with UndefinedBehaviorSanitizer) or
# "thread" (ThreadSanitizer). Any other value is refused, so that -DDTU_SANITIZE=ON cannot
# quietly build without a sanitizer.
set(DTU_SANITIZE_VALUES "" address thread)
set(DTU_SANITIZE "" CACHE STRING "empty, 'address' (ASan+UBSan) or 'thread' (TSan)")
# A cache of an earlier configure may hold it as a BOOL, OFF.
set_property(CACHE DTU_SANITIZE PROPERTY TYPE STRING)
if(DTU_SANITIZE STREQUAL "OFF")
  set_property(CACHE DTU_SANITIZE PROPERTY VALUE "")
  set(DTU_SANITIZE "")
endif()
set_property(CACHE DTU_SANITIZE PROPERTY STRINGS ${DTU_SANITIZE_VALUES})
if(NOT DTU_SANITIZE IN_LIST DTU_SANITIZE_VALUES)
  message(FATAL_ERROR "DTU_SANITIZE is '${DTU_SANITIZE}': use '' (none), 'address' (ASan+UBSan) or 'thread' (TSan)")
endif()

if(DTU_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(DTU_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
