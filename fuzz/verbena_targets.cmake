# Verbena's fuzz targets: the table store reader (a store read saves and rereads the same),
# ConvertLine with a table from the input against the rule taken literally (which is quadratic,
# hence short inputs), and the engine's reader of text files (block path against line path).
# A store of 4 KiB holds several texts of the longest length a store keeps (1,024 bytes).
add_fuzz_target(verbena_store SOURCE verbena_store_fuzz.cpp LIBS verbena_tables ARGS -max_len=4096)
add_fuzz_target(verbena_convert_line SOURCE verbena_convert_line_fuzz.cpp LIBS verbena_tables verbena_test_support
                ARGS -max_len=1024)
add_fuzz_target(verbena_text_input SOURCE verbena_text_input_fuzz.cpp LIBS verbena_engine ARGS -max_len=16384)
# The examination of a page and the rewriting of its declarations, fed in blocks of any size;
# 4 KiB pages are four times the head a declaration is looked for in.
add_fuzz_target(verbena_pages SOURCE verbena_pages_fuzz.cpp LIBS verbena_engine ARGS -max_len=4096)
