FILE line
