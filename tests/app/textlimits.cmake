# The services keep one-line texts within their bound whoever calls them; a required column left
# empty says so.
orbwell_test(app_line_text_limits SOURCES tst_line_text_limits.cpp LABELS db)
