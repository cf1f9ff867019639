# Runs one libFuzzer target for a bounded time over a fresh copy of its seed corpus.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(SEEDS AND EXISTS ${SEEDS})
    file(COPY ${SEEDS}/ DESTINATION ${WORK})
endif()
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=${RSS_MB}
            -malloc_limit_mb=${MALLOC_MB} -timeout=20 -print_final_stats=1 ${WORK}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fuzzer ${FUZZER} failed with ${rc}")
endif()
