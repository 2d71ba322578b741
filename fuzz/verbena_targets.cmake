# Verbena's fuzz targets: the table store reader, ConvertLine against the rule taken literally,
# and the engine's reader of text files.
add_fuzz_target(verbena_store SOURCE verbena_store_fuzz.cpp LIBS verbena_tables)
add_fuzz_target(verbena_convert_line SOURCE verbena_convert_line_fuzz.cpp LIBS verbena_tables verbena_test_support)
add_fuzz_target(verbena_text_input SOURCE verbena_text_input_fuzz.cpp LIBS verbena_engine)
