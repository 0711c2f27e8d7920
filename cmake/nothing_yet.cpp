// An empty translation unit for a component without sources.
