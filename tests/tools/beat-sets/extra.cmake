# The beat tracker's scoring, on beat lists made here.
target_link_libraries(${_t} PRIVATE korvane_beat_score)
