# Our own code: warnings are errors, no exceptions, no RTTI.
function(vyrn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -fno-exceptions -fno-rtti -fcheck-new)
  if(VYRN_SANITIZE OR VYRN_FUZZ OR VYRN_TSAN)
    # The sanitizers' reports need only each frame's file and line: the line tables, which cost a
    # fraction of full debug information to compile and link (it follows the build type's -g, and
    # the last of them counts).
    target_compile_options(${target} PRIVATE $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
  endif()
  if(VYRN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(VYRN_SANITIZE)
    # -O1 keeps the software pipe fast enough for the demo runs of the CLI checks under the sanitizers.
    target_compile_options(${target} PRIVATE -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(VYRN_TSAN)
    target_compile_options(${target} PRIVATE -O1 -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# Code the fuzz targets run, in a fuzz-enabled build: the fuzzers steer by its coverage and its
# comparisons. The programs that only test that code (the test program, the game, the tool) go
# without: the test program compiles a fifth faster, and runs faster.
function(vyrn_fuzzed target)
  if(VYRN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Unity batches for a library of ours (see VYRN_UNITY).
function(vyrn_unity target)
  if(VYRN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()
